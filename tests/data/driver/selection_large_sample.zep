[Profile]
  Title="a sample of 5000 gene copies"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="big"
    SampleSize=5000
    SampleData={
      h1 4000 AAAAAAAAAAAA
      h2 1000 CCCCCCCCCCCC
    }
    SampleName="small"
    SampleSize=4
    SampleData={
      h1 1 AAAAAAAAAAAA
      h2 3 CCCCCCCCCCCC
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "big"
      "small"
    }
