[Profile]
  Title="One line per sequence"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=4
    SampleData={
      a1 1 AAAAT
      a2 1 AAAA?
      a3 1 AAAAT
      a4 1 CAAAT
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      b1 1 AAAAT
      b2 1 CAAA?
      b3 1 CAAAT
      b4 1 CAAAT
    }
