[Profile]
  Title="Two samples without variation and two diverged ones"
  NbSamples=4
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
    SampleName="still"
    SampleSize=2
    SampleData={
      h1 2
    }
    SampleName="calm"
    SampleSize=2
    SampleData={
      h1 2
    }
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
    StructureName="one group"
    NbGroups=1
    Group={
      "still"
      "calm"
      "west"
      "east"
    }
