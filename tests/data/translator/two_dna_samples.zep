# Two DNA samples of three haplotypes, with a distance matrix between them
[Profile]
  Title="Two DNA samples"
  NbSamples=2
  GenotypicData=0
  DataType=DNA
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 ACGTACGTAC
      h2 ACGAACGTAC
      h3 TCGAACGTTC
    }
  [[DistanceMatrix]]
    MatrixName="dm"
    MatrixSize=3
    LabelPosition=LINE
    MatrixData={
      h1 h2 h3
      0
      0.1 0
      0.3 0.2 0
    }
  [[Samples]]
    SampleName="north"
    SampleSize=3
    SampleData={
      h1 2
      h2 1
    }
    SampleName="south"
    SampleSize=2
    SampleData={
      h1 1
      h3 1
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={ "north" }
    Group={ "south" }
