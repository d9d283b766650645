[Profile]
  Title="Three unbalanced samples in one group"
  NbSamples=3
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 AAAA
      h2 CAAA
      h3 CCAA
      h4 ACCA
      h5 CCCC
      h6 ACCC
    }
  [[Samples]]
    SampleName="north"
    SampleSize=3
    SampleData={
      h1 2
      h2 1
    }
    SampleName="centre"
    SampleSize=5
    SampleData={
      h3 2
      h2 1
      h4 1
      h1 1
    }
    SampleName="south"
    SampleSize=2
    SampleData={
      h5 1
      h6 1
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "north"
      "centre"
      "south"
    }
