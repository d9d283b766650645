[Profile]
  Title="one allele missing"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=3
    SampleData={
      i1 1 A ?
           B B
      i2 1 A A
           A B
      i3 1 B A
           A A
    }
    SampleName="pop2"
    SampleSize=3
    SampleData={
      i4 1 B B
           B B
      i5 1 C B
           B A
      i6 1 B B
           C B
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
