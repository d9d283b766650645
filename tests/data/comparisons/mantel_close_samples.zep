[Profile]
  Title="Mantel of close samples"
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
      h1 2 AAAA
      h2 2 TAAA
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      h3 2 AAAA
      h4 2 TAAA
    }
    SampleName="pop3"
    SampleSize=4
    SampleData={
      h5 3 AACC
      h6 1 TACC
    }
    SampleName="pop4"
    SampleSize=4
    SampleData={
      h7 4 GGGG
    }
[[Mantel]]
  YMatrix="log_fst"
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
