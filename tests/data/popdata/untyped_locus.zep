[Profile]
  Title="a locus typed in no individual"
  NbSamples=1
  GenotypicData=1
  GameticPhase=0
  DataType=STANDARD
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=4
    SampleData={
      i1 1 A1 ? B1
           A2 ? B2
      i2 1 A1 ? B1
           A1 ? B1
      i3 1 A2 ? B2
           A2 ? B1
      i4 1 A1 ? B2
           A2 ? B2
    }
