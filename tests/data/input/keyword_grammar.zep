# Three DNA samples in two groups, in the keyword-table grammar
[Profile]
  Title="Three DNA samples"
  NbSamples=3
  GenotypicData=0
  DataType=DNA
  LocusSeparator=NONE
  MissingData='?'
  Frequency=ABS

[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      h1 ACGTACGTAC
      h2 ACGAACGTAC   # one transversion from h1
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
    SampleName="pop1"
    SampleSize=5
    SampleData={
      h1 3
      h2 2
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      h2 1
      h3 2
      h4 1 ACGTACGTTC
    }
    SampleName="pop3"
    SampleSize=3
    SampleData={
      h1 1
      h4 2 }

  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={ "pop1" "pop2" }
    Group={
      "pop3"
    }

  [[Mantel]]
    MatrixSize=3
    YMatrix="fst"
    YMatrixLabels= "pop1" "pop2" "pop3"
    DistMatMantel={
0
1.5 0
2 3 0
}
    UsedYMatrixLabels={ "pop1" "pop2" "pop3" }
