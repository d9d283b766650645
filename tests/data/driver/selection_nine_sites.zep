[Profile]
  Title="nine sites"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=4
    SampleData={
      h1 3 ACGTACGTA
      h2 1 CCGTACGTA
    }
    SampleName="b"
    SampleSize=4
    SampleData={
      h3 3 CCGTACGTT
      h4 1 ACGTACGTT
    }
  [[Structure]]
    StructureName="one"
    NbGroups=1
    Group={
      "a"
      "b"
    }
