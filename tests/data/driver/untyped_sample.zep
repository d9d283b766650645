[Profile]
  Title="untyped sample"
  NbSamples=3
  DataType=STANDARD
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="p1"
    SampleSize=3
    SampleData={
      a1 2 A A A
      a2 1 B A A
    }
    SampleName="p2"
    SampleSize=3
    SampleData={
      b1 2 B B B
      b2 1 A B A
    }
    SampleName="p3"
    SampleSize=3
    SampleData={
      c1 2 A ? A
      c2 1 B ? B
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "p1"
      "p2"
      "p3"
    }
