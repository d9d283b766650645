[Profile]
  Title="Haplotypes with missing data"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=40
    SampleData={
      h1 20 ACGTACGTAC
      h2 20 TCGTACGTAA
    }
    SampleName="b"
    SampleSize=40
    SampleData={
      h1 10 ACGTACGTAC
      h3 10 ACGTACGTA?
      h2 20 TCGTACGTAA
    }
