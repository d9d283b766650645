[Profile]
  Title="Example: microsatellite genotypes of four samples in two groups"
  NbSamples=4
  GenotypicData=1
  GameticPhase=0
  DataType=MICROSAT
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="lake_a"
    SampleSize=4
    SampleData={
      a1 1 102 210 150
           104 212 150
      a2 1 102 210 152
           102 214 150
      a3 1 104 212 150
           106 210 154
      a4 1 102 212 152
           104 210 150
    }
    SampleName="lake_b"
    SampleSize=4
    SampleData={
      b1 1 102 210 150
           102 212 152
      b2 1 104 214 150
           104 210 152
      b3 1 102 210 154
           106 212 150
      b4 1 104 212 152
           102 210 150
    }
    SampleName="river_c"
    SampleSize=4
    SampleData={
      c1 1 108 216 156
           110 218 158
      c2 1 108 214 156
           106 216 156
      c3 1 110 218 158
           108 216 154
      c4 1 108 216 156
           110 220 158
    }
    SampleName="river_d"
    SampleSize=4
    SampleData={
      d1 1 110 218 156
           108 216 158
      d2 1 112 216 158
           110 218 156
      d3 1 108 220 156
           110 216 160
      d4 1 110 218 158
           112 216 156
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
