[Profile]
  Title="Two samples of microsatellite genotypes in one group"
  NbSamples=2
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="north"
    SampleSize=4
    SampleData={
      n1 1 10 20
           12 20
      n2 1 10 22
           10 20
      n3 1 12 20
           12 22
      n4 1 14 20
           10 20
    }
    SampleName="south"
    SampleSize=3
    SampleData={
      s1 1 16 24
           14 24
      s2 1 16 22
           16 24
      s3 1 14 26
           16 24
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "north"
      "south"
    }
