[Profile]
  Title="Example: standard data, haplotypes of three samples at four loci"
  NbSamples=3
  GenotypicData=0
  DataType=STANDARD
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[HaplotypeDefinition]]
    HaplListName="five haplotypes"
    HaplList={
      h1 A1 B1 C1 D1
      h2 A1 B2 C1 D1
      h3 A2 B1 C1 D2
      h4 A2 B2 C2 D1
      h5 A2 B2 C2 D2
    }

  [[Samples]]
    SampleName="meadow"
    SampleSize=6
    SampleData={
      h1 3
      h2 2
      h3 1
    }
    SampleName="forest"
    SampleSize=6
    SampleData={
      h1 2
      h4 2
      h5 2
    }
    SampleName="marsh"
    SampleSize=5
    SampleData={
      h2 1
      h5 4
    }

  [[Structure]]
    StructureName="three samples"
    NbGroups=1
    Group={
      "meadow"
      "forest"
      "marsh"
    }
