[Profile]
  Title="An ambiguity code against the bases it stands for"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="x"
    SampleSize=6
    SampleData={
      x1 3 A
      x2 3 G
    }
    SampleName="y"
    SampleSize=5
    SampleData={
      y1 5 R
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "x"
      "y"
    }
