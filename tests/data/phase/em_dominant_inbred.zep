[Profile]
  Title="A locus with a recessive allele beside a codominant one"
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
    SampleSize=17
    SampleData={
      i1 1 A C
           B D
      i2 5 A C
           A C
      i3 4 B D
           B D
      i4 2 A D
           A D
      i5 2 B C
           B C
      i6 1 null C
           null C
      i7 1 A C
           B C
      i8 1 A C
           A D
    }
