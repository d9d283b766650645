[Profile]
  Title="zeros for the missing allele"
  NbSamples=1
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=WHITESPACE
  MissingData='0'
[Data]
  [[Samples]]
    SampleName="s"
    SampleSize=2
    SampleData={
      i1 1 095 120
           97 000
      i2 1 95 122
           097 120
    }
