[Profile]
  Title="Repeated names, an external sample, two groups"
  NbSamples=3
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="A"
    SampleSize=3
    SampleData={
      h1 2 ACGT
      h2 1 ACGA
    }
    SampleName="A"
    SampleSize=2
    SampleData= EXTERN "grouped_ext.txt"
    SampleName="B"
    SampleSize=2
    SampleData={
      h4 2 TCGT
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={ "A0" }
    Group={ "B" }
