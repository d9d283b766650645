[Profile]
  Title="two small RFLP samples"
  NbSamples=2
  DataType=RFLP
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=6
    SampleData={
      h1 3 0110100
      h2 2 0110101
      h3 1 1110100
    }
    SampleName="pop2"
    SampleSize=5
    SampleData={
      h1 2 0110100
      h4 2 0100100
      h5 1 0100110
    }
