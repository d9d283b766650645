[Profile]
  Title="Distinct genotypes"
  NbSamples=2
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=3
    SampleData={
      a1 1 100 200 300
           100 200 300
      a2 1 100 202 300
           102 200 300
      a3 1 102 202 302
           102 202 300
    }
    SampleName="b"
    SampleSize=3
    SampleData={
      b1 1 100 200 302
           100 200 302
      b2 1 102 200 300
           102 202 300
      b3 1 100 202 300
           100 200 302
    }
