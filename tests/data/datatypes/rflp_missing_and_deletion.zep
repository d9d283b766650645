[Profile]
  Title="RFLP samples with missing data and a deleted site"
  NbSamples=2
  DataType=RFLP
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="popA"
    SampleSize=7
    SampleData={
      a1 3 01101001
      a2 2 0110-001
      a3 1 1?101001
      a4 1 01001011
    }
    SampleName="popB"
    SampleSize=6
    SampleData={
      b1 2 ?1101001
      b2 2 01101001
      b3 1 0110100?
      b4 1 11100001
    }
