[Profile]
  Title="two small DNA samples"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=6
    SampleData={
      h1 3 ACGTACGTAC
      h2 2 ACGTACGTAT
      h3 1 GCGTACGTAC
    }
    SampleName="pop2"
    SampleSize=5
    SampleData={
      h1 2 ACGTACGTAC
      h4 2 ACGTTCGTAC
      h5 1 ACGTTCGTCC
    }
