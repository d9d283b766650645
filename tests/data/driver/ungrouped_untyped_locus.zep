[Profile]
  Title="ungrouped sample"
  NbSamples=3
  DataType=STANDARD
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=4
    SampleData={
      h1 2 A A A
      h2 2 A B A
    }
    SampleName="b"
    SampleSize=4
    SampleData={
      h5 4 A ? B
    }
    SampleName="c"
    SampleSize=4
    SampleData={
      h3 2 B B A
      h4 2 B B B
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "c"
      "a"
    }
