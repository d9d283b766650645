[Profile]
  Title="Locus by locus"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 ACG
      h2 TCG
      h3 TCA
    }
  [[Samples]]
    SampleName="pop1"
    SampleSize=3
    SampleData={
      h1 2
      h2 1
    }
    SampleName="pop2"
    SampleSize=2
    SampleData={
      h3 2
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
