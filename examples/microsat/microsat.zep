[Profile]
  Title="Example: microsatellite genotypes of four samples in two groups"
  NbSamples=4
  GenotypicData=1
  GameticPhase=0
  DataType=MICROSAT
  LocusSeparator=WHITESPACE
  MissingData='?'
  # Allele sizes in numbers of repeats (fragment lengths of a dinucleotide repeat,
  # 102, 104, ..., halved), as the Garza-Williamson indices read them

[Data]
  [[Samples]]
    SampleName="lake_a"
    SampleSize=4
    SampleData={
      a1 1 51 105 75
           52 106 75
      a2 1 51 105 76
           51 107 75
      a3 1 52 106 75
           53 105 77
      a4 1 51 106 76
           52 105 75
    }
    SampleName="lake_b"
    SampleSize=4
    SampleData={
      b1 1 51 105 75
           51 106 76
      b2 1 52 107 75
           52 105 76
      b3 1 51 105 77
           53 106 75
      b4 1 52 106 76
           51 105 75
    }
    SampleName="river_c"
    SampleSize=4
    SampleData={
      c1 1 54 108 78
           55 109 79
      c2 1 54 107 78
           53 108 78
      c3 1 55 109 79
           54 108 77
      c4 1 54 108 78
           55 110 79
    }
    SampleName="river_d"
    SampleSize=4
    SampleData={
      d1 1 55 109 78
           54 108 79
      d2 1 56 108 79
           55 109 78
      d3 1 54 110 78
           55 108 80
      d4 1 55 109 79
           56 108 78
    }

  [[Structure]]
    StructureName="lakes and rivers"
    NbGroups=2
    Group={
      "lake_a"
      "lake_b"
    }
    Group={
      "river_c"
      "river_d"
    }
