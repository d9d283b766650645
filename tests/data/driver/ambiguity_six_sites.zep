[Profile]
  Title="Six sites where an ambiguity code stands against both bases"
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
      h1 1 AAAAAA
      h2 1 GGGGGG
    }
    SampleName="pop2"
    SampleSize=2
    SampleData={
      h3 2 RRRRRR
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
