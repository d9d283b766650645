[Profile]
  Title="Four loci with a recessive allele, hidden in several homozygotes"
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
    SampleSize=8
    SampleData={
      i1 1 A D O G
           A D E G
      i2 1 B null E H
           B null E H
      i3 1 null null E G
           null null O G
      i4 1 B D O G
           A D O G
      i5 1 B null O H
           B null O P
      i6 1 B D O H
           A D O G
      i7 1 A D O G
           B D O G
      i8 1 B null O P
           K null O G
    }
