[Profile]
  Title="One locus with a recessive allele and a codominant pair"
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
    SampleSize=10
    SampleData={
      i1 4 A
           A
      i2 3 B
           B
      i3 2 A
           B
      i4 1 null
           null
    }
