[Profile]
  Title="Two standard-data samples coded 0, 1, 2 for the site-frequency spectra"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="A"
    SampleSize=4
    SampleData={
      a1 1 0 0 0 0 0 2 0
      a2 1 0 0 0 2 0 2 ?
      a3 1 0 1 0 1 0 2 1
      a4 1 1 1 0 0 1 2 1
    }
    SampleName="B"
    SampleSize=2
    SampleData={
      b1 1 0 1 0 0 1 2 0
      b2 1 1 1 0 0 1 2 0
    }
