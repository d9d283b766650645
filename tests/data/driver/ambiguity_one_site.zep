[Profile]
  Title="ambiguity code"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=3
    SampleData={
      h1 2 AC
      h2 1 RC
    }
    SampleName="pop2"
    SampleSize=3
    SampleData={
      h3 2 AT
      h4 1 RG
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
