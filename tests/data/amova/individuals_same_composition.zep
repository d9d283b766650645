[Profile]
  Title="one composition"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=WHITESPACE
[Data]
  [[Samples]]
    SampleName="p1"
    SampleSize=3
    SampleData={
      i1 1 T
         T
      i2 2 G
         A
    }
    SampleName="p2"
    SampleSize=3
    SampleData={
      i1 1 T
         T
      i2 2 G
         A
    }
  [[Structure]]
    StructureName="s"
    NbGroups=1
    Group={
      "p1"
      "p2"
    }
