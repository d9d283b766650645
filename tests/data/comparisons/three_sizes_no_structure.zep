[Profile]
  Title="Three samples of one microsatellite locus, the structure appended by the test"
  NbSamples=3
  DataType=MICROSAT
  GenotypicData=0
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="A"
    SampleSize=2
    SampleData={
      a1 2 100
    }
    SampleName="B"
    SampleSize=2
    SampleData={
      b1 1 100
      b2 1 102
    }
    SampleName="C"
    SampleSize=2
    SampleData={
      c1 2 110
    }
