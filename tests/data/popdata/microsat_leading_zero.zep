[Profile]
  Title="leading zero"
  NbSamples=1
  DataType=MICROSAT
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s"
    SampleSize=5
    SampleData={
      h1 2 95 120
      h2 1 095 120
      h3 2 97 122
    }
