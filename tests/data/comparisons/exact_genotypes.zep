[Profile]
  Title="Genotypes"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=4
    SampleData={
      i1 3 1 1
           1 1
      i2 1 1 2
           1 2
    }
    SampleName="b"
    SampleSize=4
    SampleData={
      j1 1 2 1
           2 1
      j2 3 2 2
           2 2
    }
