[Profile]
  Title="Mantel of fixed samples"
  NbSamples=4
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=4
    SampleData={
      h1 4 AAAA
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      h2 4 TAAA
    }
    SampleName="pop3"
    SampleSize=4
    SampleData={
      h3 4 GGGG
    }
    SampleName="pop4"
    SampleSize=4
    SampleData={
      h4 4 GGGG
    }
[[Mantel]]
  YMatrix="nm"
  MatrixSize=4
  MatrixNumber=2
  YMatrixLabels={"pop1" "pop2" "pop3" "pop4"}
  DistMatMantel={
    0
    1 0
    2 3 0
    4 5 6 0
  }
  UsedYMatrixLabels={"pop1" "pop2" "pop3" "pop4"}
