[Profile]
  Title="Two diverged samples, a group each"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 AAAA
      h2 AAAT
      h3 TTAA
      h4 TTTA
    }
  [[Samples]]
    SampleName="west"
    SampleSize=2
    SampleData={
      h1 1
      h2 1
    }
    SampleName="east"
    SampleSize=2
    SampleData={
      h3 1
      h4 1
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={
      "west"
    }
    Group={
      "east"
    }
