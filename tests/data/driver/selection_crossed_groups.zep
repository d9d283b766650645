[Profile]
  Title="groups that cross the samples' differences"
  NbSamples=4
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a1"
    SampleSize=4
    SampleData={
      h1 3 AAAAAAAAAAAA
      h2 1 CAAAAAAAAAAA
    }
    SampleName="a2"
    SampleSize=4
    SampleData={
      h1 3 AAAAAAAAAAAA
      h2 1 CAAAAAAAAAAA
    }
    SampleName="b1"
    SampleSize=4
    SampleData={
      h3 3 CCCCCCCCCCCC
      h4 1 ACCCCCCCCCCC
    }
    SampleName="b2"
    SampleSize=4
    SampleData={
      h3 3 CCCCCCCCCCCC
      h4 1 ACCCCCCCCCCC
    }
  [[Structure]]
    StructureName="crossed"
    NbGroups=2
    Group={
      "a1"
      "b1"
    }
    Group={
      "a2"
      "b2"
    }
