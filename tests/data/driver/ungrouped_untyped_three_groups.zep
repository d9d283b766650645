[Profile]
  Title="three groups"
  NbSamples=6
  DataType=STANDARD
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="S1"
    SampleSize=3
    SampleData={
      a1 2 A A A
      a2 1 A B A
    }
    SampleName="S2"
    SampleSize=3
    SampleData={
      b1 2 A A B
      b2 1 B A A
    }
    SampleName="S3"
    SampleSize=3
    SampleData={
      c1 2 B B A
      c2 1 B B B
    }
    SampleName="S4"
    SampleSize=3
    SampleData={
      d1 3 A ? A
    }
    SampleName="S5"
    SampleSize=3
    SampleData={
      e1 2 B A B
      e2 1 A B B
    }
    SampleName="S6"
    SampleSize=3
    SampleData={
      f1 2 B B B
      f2 1 A A B
    }
  [[Structure]]
    StructureName="three groups"
    NbGroups=3
    Group={
      "S1"
      "S2"
    }
    Group={
      "S3"
      "S5"
    }
    Group={
      "S6"
    }
