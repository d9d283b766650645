[Profile]
  Title="Two samples and a custom Mantel test"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=3
    SampleData={
      h1 2 ACGT
      h2 1 ACGA
    }
    SampleName="pop2"
    SampleSize=2
    SampleData={
      h3 2 TCGA
    }
[[Mantel]]
  YMatrix="custom"
  MatrixSize=4
  MatrixNumber=2
  YMatrixLabels={"a" "b" "c" "d"}
  DistMatMantel={
    0
    2 0
    1 4 0
    3 6 5 0
  }
  DistMatMantel={
    0
    1 0
    2 3 0
    4 5 6 0
  }
  UsedYMatrixLabels={"a" "b" "c" "d"}
