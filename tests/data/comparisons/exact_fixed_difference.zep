[Profile]
  Title="Fixed difference"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=50
    SampleData={
      h1 50 ACGT
    }
    SampleName="b"
    SampleSize=50
    SampleData={
      h2 50 TCGT
    }
