[Profile]
  Title="Two DNA samples"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
  Frequency=ABS

[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 ACGT
      h2 ACGA
      h3 TCGA
    }
  [[DistanceMatrix]]
    MatrixName="dm"
    MatrixSize=3
    LabelPosition=LINE
    MatrixData={
      h1 h2 h3
      0
      1 0
      2 1 0
    }
  [[Samples]]
    SampleName="pop1"
    SampleSize=3
    SampleData={
      h1 2
      h2 1
    }
    SampleName="pop2"
    SampleSize=2
    SampleData={
      h3 2
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
[Mantel]
  MatrixSize=3
  MatrixNumber=2
  YMatrix="fst"
  YMatrixLabels={ "pop1" "pop2" "pop3" }
  DistMatMantel={
    0
    1 0
    2 3 0
  }
  UsedYMatrixLabels={ "pop1" "pop2" "pop3" }
