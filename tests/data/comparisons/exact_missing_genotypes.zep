[Profile]
  Title="Genotypes with missing data"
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
    SampleSize=40
    SampleData={
      a1 10 1 5
            1 5
      a2 15 1 5
            2 5
      a3 15 2 5
            2 5
    }
    SampleName="b"
    SampleSize=40
    SampleData={
      b1 10 1 5
            1 5
      b2 5 1 5
            2 5
      b4 10 1 ?
            2 ?
      b3 15 2 5
            2 5
    }
