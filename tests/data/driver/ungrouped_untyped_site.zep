[Profile]
  Title="ungrouped DNA sample"
  NbSamples=3
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=4
    SampleData={
      h1 2 ACG
      h2 2 ATG
    }
    SampleName="b"
    SampleSize=4
    SampleData={
      h5 4 A?G
    }
    SampleName="c"
    SampleSize=4
    SampleData={
      h3 2 GTG
      h4 2 GTA
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "c"
      "a"
    }
