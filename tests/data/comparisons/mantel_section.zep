[Profile]
  Title="Four samples and their Mantel matrices"
  NbSamples=4
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="north"
    SampleSize=2
    SampleData={
      n1 2 ACGT
    }
    SampleName="east"
    SampleSize=2
    SampleData={
      e1 1 ACGT
      e2 1 ACGA
    }
    SampleName="south"
    SampleSize=2
    SampleData={
      s1 2 TCGA
    }
    SampleName="west"
    SampleSize=2
    SampleData={
      w1 1 TCGA
      w2 1 TCCA
    }
[[Mantel]]
  YMatrix="FST"   # computed from the pairwise FSTs
  MatrixSize=4
  MatrixNumber=2
  YMatrixLabels={
    "north" "east"
    south 'w'
  }
  # geographic distances; the diagonal may be left out
  DistMatMantel={
    0
    10
    20 30
    40 50 60 0
  }
  UsedYMatrixLabels={north east
    south}
