[Profile]
  Title="Example: two small DNA samples"
  NbSamples=2
  GenotypicData=0
  DataType=DNA
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=4
    SampleData={
      h1 2 ACGTACGTAC
      h2 1 ACGTACTTAC
      h3 1 ACCTACGTAA
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      h1 1
      h4 3 TCGTACGTAC
    }

  [[Structure]]
    StructureName="both samples in one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
