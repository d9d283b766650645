[Profile]
  Title="A sample of R between A and G"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=2
    SampleData={
      h1 1 ACGTACGT
      h2 1 GCGTACGT
    }
    SampleName="pop2"
    SampleSize=3
    SampleData={
      h3 3 RCGTACGT
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
