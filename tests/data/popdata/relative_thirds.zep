[Profile]
  Title="relative frequencies of thirds"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
  Frequency=REL
[Data]
  [[Samples]]
    SampleName="s"
    SampleSize=10
    SampleData={
      h1 0.3333333333 A
      h2 0.3333333333 B
      h3 0.3333333333 C
    }
