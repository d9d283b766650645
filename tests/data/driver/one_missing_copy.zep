[Profile]
  Title="one missing copy"
  NbSamples=2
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
      h2 1 A B A
      h3 1 A ? A
    }
    SampleName="c"
    SampleSize=4
    SampleData={
      h4 2 B B A
      h5 2 B B B
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "a"
      "c"
    }
