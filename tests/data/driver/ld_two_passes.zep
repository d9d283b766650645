[Profile]
  Title="LD per pass"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=4
    SampleData={
      h1 2 ACGT
      h2 1 TCGA
      h3 1 TCGT
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      h4 2 ACGA
      h5 2 TCGT
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
