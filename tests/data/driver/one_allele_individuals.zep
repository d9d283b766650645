[Profile]
  Title="individuals typed for one allele"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="p1"
    SampleSize=4
    SampleData={
      i1 1 A A
           A A
      i2 1 A A
           B B
      i3 1 B ?
           B ?
      i4 1 B B
           ? ?
    }
    SampleName="p2"
    SampleSize=4
    SampleData={
      j1 1 A A
           A A
      j2 1 A ?
           A B
      j3 1 A A
           B B
      j4 1 A B
           A B
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "p1"
      "p2"
    }
