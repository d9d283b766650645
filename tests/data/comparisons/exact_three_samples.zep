[Profile]
  Title="Exact test of differentiation"
  NbSamples=3
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 ACGT
      h2 TCGA
    }
  [[Samples]]
    SampleName="north"
    SampleSize=5
    SampleData={
      h1 5
    }
    SampleName="south"
    SampleSize=5
    SampleData={
      h2 5
    }
    SampleName="east"
    SampleSize=3
    SampleData={
      h1 3
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "north"
      "south"
      "east"
    }
