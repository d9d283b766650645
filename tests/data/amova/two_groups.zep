[Profile]
  Title="Four samples in two groups"
  NbSamples=4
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
      h4 CCCA
      h5 ACCC
      h6 CCCC
    }
  [[Samples]]
    SampleName="west"
    SampleSize=3
    SampleData={
      h1 2
      h2 1
    }
    SampleName="north"
    SampleSize=3
    SampleData={
      h2 1
      h3 2
    }
    SampleName="east"
    SampleSize=3
    SampleData={
      h4 2
      h5 1
    }
    SampleName="south"
    SampleSize=2
    SampleData={
      h6 1
      h5 1
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={
      "west"
      "north"
    }
    Group={
      "east"
      "south"
    }
