[Profile]
  Title="Microsatellite genotypes with missing alleles in two groups"
  NbSamples=4
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=4
    SampleData={
      a1 1 10 20 31 40
           12 20 ?  42
      a2 1 10 22 33 ?
           10 20 31 40
      a3 1 12 20 ?  44
           12 22 35 40
      a4 1 14 20 31 42
           10 20 ?  40
    }
    SampleName="b"
    SampleSize=4
    SampleData={
      b1 1 16 24 35 46
           14 24 33 44
      b2 1 16 22 35 44
           16 24 31 46
      b3 1 14 26 ?  44
           16 24 33 42
      b4 1 12 24 33 46
           16 26 35 44
    }
    SampleName="c"
    SampleSize=3
    SampleData={
      c1 1 10 20 31 40
           10 22 31 42
      c2 1 12 ?  33 40
           10 20 31 40
      c3 1 10 20 31 44
           12 20 33 40
    }
    SampleName="d"
    SampleSize=3
    SampleData={
      d1 1 18 26 37 46
           16 26 35 48
      d2 1 16 24 37 46
           18 26 35 46
      d3 1 18 28 35 48
           16 26 37 46
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={
      "a"
      "c"
    }
    Group={
      "b"
      "d"
    }
