[Profile]
  Title="One dominant locus"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  RecessiveData=1
  RecessiveAllele="null"
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=20
    SampleData={
      a 15 A
           A
      o 5 null
          null
    }
