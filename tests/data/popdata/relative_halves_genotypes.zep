[Profile]
  Title="relative frequencies of halves"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=1
  LocusSeparator=WHITESPACE
  MissingData='?'
  Frequency=REL
[Data]
  [[Samples]]
    SampleName="s"
    SampleSize=5
    SampleData={
      i1 0.5 A
             B
      i2 0.5 A
             A
    }
