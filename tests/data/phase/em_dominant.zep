[Profile]
  Title="Two dominant markers"
  NbSamples=2
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  RecessiveData=1
  RecessiveAllele="null"
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s4222"
    SampleSize=10
    SampleData={
      ab 4 A B
           A B
      a 2 A null
          A null
      b 2 null B
          null B
      o 2 null null
          null null
    }
    SampleName="s6112"
    SampleSize=10
    SampleData={
      ab 6 A B
           A B
      a 1 A null
          A null
      b 1 null B
          null B
      o 2 null null
          null null
    }
