[Profile]
  Title="Genotypic sample whose last individual lacks its second line"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="g1"
    SampleSize=3
    SampleData={
      ind1 1 a b
             a c
      ind2 2 b b
    }
