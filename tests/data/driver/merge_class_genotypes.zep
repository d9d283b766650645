[Profile]
  Title="merge classes"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=1
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=2
    SampleData={
      i1 1 A A
           A ?
      i2 1 A A
           B B
    }
    SampleName="pop2"
    SampleSize=2
    SampleData={
      i3 1 B B
           B B
      i4 1 A ?
           B B
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
